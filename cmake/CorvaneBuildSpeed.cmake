# What keeps a cold build on a two-core machine short:
#  - lld links, when it is installed (install-deps.sh installs it), a few times faster than GNU ld.
#    (Debian 12's mold 1.10 laid out a benchmark whose read-only-after-relocation range began on a
#    page it had not mapped; the loader then refused to start it: "cannot apply additional memory
#    protection after relocation".)
#  - debug information is line tables only: traces still name functions, files and lines, and every
#    compile takes about a third less time than with full debug information (a Debug build still
#    has it all);
#  - the large libraries compile in unity batches: their sources share heavy headers (Qt, QCoro,
#    nlohmann::json, DeskClient's), which are then parsed and instantiated once per batch instead of
#    once per file. corvane_unity(<target>) turns it on for one target; CORVANE_UNITY=OFF for all;
#  - the large targets precompile the headers nearly all their sources include: parsing and
#    instantiating the standard library's, Qt's, QCoro's, nlohmann::json's and GoogleTest's headers
#    took about two fifths of a batch's compile time, once per batch. corvane_precompile(<target>
#    <header lists...>) turns it on for one target; CORVANE_PCH=OFF for all.
#  - GCC collects its own garbage only once its heap passed 1 GB (by default from 128 MB on, and
#    again each time it doubled): a unity batch's compile took 8 to 9 % less processor time, and
#    needs up to a third more memory (1.6 instead of 1.25 GB for the desk client's largest batch).
find_program(CORVANE_LLD ld.lld)
if(CORVANE_LLD)
  add_link_options(-fuse-ld=lld)
endif()
add_compile_options($<$<CONFIG:RelWithDebInfo>:-g1>)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  add_compile_options(--param=ggc-min-expand=100 --param=ggc-min-heapsize=1048576)
endif()

option(CORVANE_UNITY "Compile the large libraries in unity batches" ON)
# corvane_unity(<target> [<sources a batch>]): 64 sources a batch unless given. For the desk client's
# optimised library 64 took a ninth less compile time than 32, 32 an eighth less than 16, and 16 a
# quarter less than 8 (less of what every source instantiates is emitted again); a batch of 64 needs
# about 1.3 GB, and touching one source still recompiles its batch within a minute. The test
# programs, not optimised, take 32 (a twelfth less than 16).
function(corvane_unity target)
  if(CORVANE_UNITY)
    set(batch 64)
    if(ARGC GREATER 1)
      set(batch ${ARGV1})
    endif()
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${batch})
    # In a batch every source is an included file, and GCC takes coroutine frames holding lambdas
    # for types of a header with no linkage.
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
endfunction()

option(CORVANE_PCH "Precompile the headers most sources of the large targets include" ON)
set(CORVANE_PCH_STD <algorithm> <chrono> <functional> <map> <memory> <optional> <string> <vector>
  <nlohmann/json.hpp>)
set(CORVANE_PCH_QT <QByteArray> <QDateTime> <QHash> <QList> <QObject> <QPointer> <QSet> <QString>
  <QStringList> <QTimer> <QUrl>)
set(CORVANE_PCH_QCORO <QCoroTask> <QCoroTimer>)
set(CORVANE_PCH_WIDGETS <QDialog> <QHBoxLayout> <QLabel> <QPushButton> <QVBoxLayout> <QWidget>)
set(CORVANE_PCH_GTEST <gtest/gtest.h> <gmock/gmock.h>)
# Each target gets its own precompiled header: one compile of those headers with its own flags.
function(corvane_precompile target)
  if(CORVANE_PCH)
    target_precompile_headers(${target} PRIVATE ${ARGN})
  endif()
endfunction()
# corvane_precompile_like(<target> <other>): <target> uses <other>'s precompiled header instead of
# compiling the same headers again. Both must compile with the same options, and <target> must have
# every definition <other> has; one only <target> has may not touch those headers (GCC refuses the
# precompiled header otherwise, and -Winvalid-pch says why).
function(corvane_precompile_like target other)
  if(CORVANE_PCH)
    set_target_properties(${target} PROPERTIES PRECOMPILE_HEADERS_REUSE_FROM ${other})
  endif()
endfunction()

# corvane_quick_moc(): AUTOMOC's moc reads every header a header includes, down through the
# standard library's, which declare nothing moc looks for (the compiler's predefined macros reach it
# in moc_predefs.h). Without the compiler's own include folders it took a third of the time, and
# what it wrote came out the same byte for byte for every header of the project. Every AUTOMOC
# target gets such a moc; call once, after every target is defined.
function(corvane_quick_moc)
  find_package(Qt6 REQUIRED COMPONENTS Core)
  get_target_property(CORVANE_QT_MOC Qt6::moc IMPORTED_LOCATION)
  set(patterns "")
  foreach(folder IN LISTS CMAKE_CXX_IMPLICIT_INCLUDE_DIRECTORIES)
    list(APPEND patterns "\"-I${folder}\"")
  endforeach()
  if(NOT CORVANE_QT_MOC OR NOT patterns)
    return()
  endif()
  list(JOIN patterns "|" CORVANE_COMPILER_INCLUDE_PATTERNS)
  set(moc ${CMAKE_BINARY_DIR}/moc_leaving_out_compiler_headers.sh)
  configure_file(${CMAKE_CURRENT_FUNCTION_LIST_DIR}/moc_leaving_out_compiler_headers.sh.in ${moc}
    @ONLY FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
    WORLD_READ WORLD_EXECUTE)
  set(folders ${CMAKE_SOURCE_DIR})
  while(folders)
    list(POP_FRONT folders folder)
    get_property(below DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
    list(APPEND folders ${below})
    get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
      get_target_property(automoc ${target} AUTOMOC)
      if(automoc)
        set_target_properties(${target} PROPERTIES AUTOMOC_EXECUTABLE ${moc})
      endif()
    endforeach()
  endwhile()
endfunction()
