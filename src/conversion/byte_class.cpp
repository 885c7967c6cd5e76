#include "byte_class.h"

namespace tagsmith {

const char* FindNextSpecial(const char* begin, const char* end) {
    while (begin != end && ClassOf(*begin) == ByteClass::Plain) {
        ++begin;
    }
    return begin;
}

}  // namespace tagsmith
