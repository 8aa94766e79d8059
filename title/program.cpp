/*
 * Hands the program's entry point to title_main, which never returns.
 */
#include "pc.h"
#include "title_show.h"

PC_PROGRAM_ENTRY { title_main(); }
