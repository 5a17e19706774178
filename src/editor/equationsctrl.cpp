#include "editor/equationsctrl.h"
