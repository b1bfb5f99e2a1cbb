#include "main/helper_main.h"

int main(int argc, char** argv) {
    return corvane::input::helper_main(argc, argv);
}
