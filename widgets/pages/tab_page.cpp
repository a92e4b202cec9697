#include "widgets/pages/tab_page.h"
