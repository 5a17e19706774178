#include "editor/plainview.h"
