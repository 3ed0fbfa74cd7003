// Built only by the layer test: the screen model and the program must not reach the terminal
// library, so including its header has to stop the build.
#include <curses.h>
