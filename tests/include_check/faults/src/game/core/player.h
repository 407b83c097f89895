#pragma once
#include "platform/ui/button.h"
