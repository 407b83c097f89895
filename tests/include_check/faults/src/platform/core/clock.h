#pragma once
#include <vector>
#include "platform/core/math.h"
#include "platform/ui/button.h"
