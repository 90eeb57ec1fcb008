// Map numbers shared with the program that shows this help.
#ifndef HELP_H
#define HELP_H
#define IDH_NOTE 0x20 /* the note in its own window */
#endif
