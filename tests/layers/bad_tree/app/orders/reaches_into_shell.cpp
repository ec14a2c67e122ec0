#include "app/shell/navigation.h"
