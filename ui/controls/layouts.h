// The linear layouts.
#pragma once

#include "ui/controls/horizontal_layout.h"
#include "ui/controls/vertical_layout.h"
