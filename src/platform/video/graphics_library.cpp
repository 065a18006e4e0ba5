// Graphics library (in progress).
#include "platform/video/graphics_library.h"
