// A header of the project's file list: user code shared by all frames.
#ifndef USER_H
#define USER_H

extern int user_Counter(void);
extern const char *user_Describe(char *pcBuffer, unsigned int uiLength);

#endif
