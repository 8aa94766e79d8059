/*
 * Makes the program's entry point a direct call to `launcher_main()`, which never returns.
 */
#include "launcher.h"

PC_PROGRAM_ENTRY { launcher_main(); }
