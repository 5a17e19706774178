#include "editor/edit.h"
