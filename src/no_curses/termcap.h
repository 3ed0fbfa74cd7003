// Stands in for the terminal library's header in the screen model and the program, which know no
// terminal: only the terminal layer (src/terminal/) may use it.
#error \
    "the terminal library belongs to src/terminal/; the screen model and the program cannot use it"
