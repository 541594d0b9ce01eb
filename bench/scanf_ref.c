/* The start-up reference: the least a C program does to read a word and a
 * number and write the word back. */
#include <stdio.h>

int main(void)
{
    char s[100];
    int n;
    if (scanf("%99s %d", s, &n) != 2)
        return 1;
    printf("%s", s);
    return 0;
}
