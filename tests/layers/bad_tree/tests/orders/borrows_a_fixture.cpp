#include "tests/queue/queue_fixture.h"
