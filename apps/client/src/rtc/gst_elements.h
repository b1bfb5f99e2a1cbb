#pragma once
// Building pipelines: elements by factory name, linked in a row.
#include <gst/gst.h>

#include <initializer_list>
#include <vector>

namespace corvane::rtc {

// One new element per factory name, in order (floating references). Throws RtcError naming the
// first factory that is not installed; nothing leaks then.
std::vector<GstElement*> makeElements(std::initializer_list<const char*> factories);

// Adds the elements to bin, links them in order and brings them to bin's state. Throws RtcError
// when a link fails.
void addLinked(GstBin* bin, const std::vector<GstElement*>& elements);

// A capsfilter element with the given caps (text form).
GstElement* capsFilter(const char* caps);

}  // namespace corvane::rtc
