#include "platform/ui/button.h"

#include "app/main_loop.h"
