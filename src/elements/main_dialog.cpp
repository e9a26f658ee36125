#include "elements/main_dialog.h"
