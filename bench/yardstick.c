/* The yardstick: the screens the benchmark drives (main menu, help, a round
 * whose digit count is rejected, the play-again prompt), written as plain C
 * with one write(2) per flush point and a buffered read(2). It writes the
 * same bytes as the game for those inputs, without escape sequences. */

#include <string.h>
#include <unistd.h>

static char out[8192];
/* Bytes put() has queued but not yet written; flush_out() brings it back to 0. */
static size_t out_len;

static void put(const char *s) {
    size_t n = strlen(s);
    memcpy(out + out_len, s, n);
    out_len += n;
}

static void flush_out(void) {
    if (out_len && write(STDOUT_FILENO, out, out_len) < 0) _exit(1);
    out_len = 0;
}

static void line(const char *s) {
    put(s);
    put("\n");
    flush_out();
}

static char in[65536];
/* Equal indexes mean the buffer is used up. Both start at 0, so the first peek() reads. */
static size_t in_pos, in_len;

/* Looks at the next byte without taking it, refilling the buffer when it is used up. Gives -1 at
   end of input or on a read error. */
static int peek(void) {
    if (in_pos == in_len) {
        ssize_t n = read(STDIN_FILENO, in, sizeof in);
        if (n <= 0) return -1;
        in_pos = 0;
        in_len = (size_t)n;
    }
    /* The cast keeps a byte 0xFF as 255, apart from the -1 that means no input. */
    return (unsigned char)in[in_pos];
}

/* Valid only after peek() has returned a byte; otherwise in_pos would pass in_len. */
static void skip(void) { in_pos++; }

static int is_blank(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

/* Takes one non-blank byte and leaves the rest of the line: "23" at the menu opens the help, and
   the 3 then answers its prompt. */
static int answer(void) {
    flush_out();
    int c;
    while ((c = peek()) != -1 && is_blank(c)) skip();
    if (c != -1) skip();
    return c;
}

enum { NUMBER, NOT_A_NUMBER, EXHAUSTED };

/* Sets *value only when it returns NUMBER. A lone sign is consumed before NOT_A_NUMBER is
   returned. */
static int number(long *value) {
    flush_out();
    int c;
    while ((c = peek()) != -1 && is_blank(c)) skip();
    if (c == -1) return EXHAUSTED;
    int negative = c == '-';
    if (c == '-' || c == '+') { skip(); c = peek(); }
    if (c < '0' || c > '9') return NOT_A_NUMBER;
    long long v = 0;
    /* Digits past the limit are consumed but no longer added, so v cannot overflow: 99999999999
       stops growing at 9999999999 and fails the range check below. */
    for (; c >= '0' && c <= '9'; skip(), c = peek())
        if (v <= 2147483648LL) v = v * 10 + (c - '0');
    if (negative) v = -v;
    if (v < -2147483648LL || v > 2147483647LL) return NOT_A_NUMBER;
    *value = (long)v;
    return NUMBER;
}

static void discard_line(void) {
    int c;
    while ((c = peek()) != -1) { skip(); if (c == '\n') return; }
}

enum screen { MENU, HELP, ROUND, AGAIN, QUIT };

static enum screen menu(void) {
    line("");
    line("///////////////////////////////////////////////////////////////////////////////");
    line("|                                                                             |");
    line("|                           Tumbarelokvinat (v1.0)                            |");
    line("|                                                                             |");
    line("///////////////////////////////////////////////////////////////////////////////");
    line("");
    /* These three lines wait in the buffer and go out in one write with the empty line after them. */
    put("                               1 : Start\n");
    put("                               2 : How to play?\n");
    put("                               3 : Quit\n");
    line("");
    put("                             Vashiq izbor: ");
    int c = answer();
    return c == '1' ? ROUND : c == '2' ? HELP : QUIT;
}

static enum screen help(void) {
    line("");
    line(" Kak da igraem?");
    line(" Celta na igrata e da poznaete sluchaino chislo namisleno ot komputara. ");
    line(" V nachaloto na igrata mojete da izberete kolko cifreno da e chisloto koeto ");
    line(" iskash da poznaesh. Sled izbiraneto komputara si izmislq chislo i idva tvoq ");
    line(" red da go poznaesh. Sled vsqko tvoe predpolojenie komputara shte ti podskazva ");
    line(" dali si blizko ili daleche ot chisloto. Pri poznavane na chisloto shte mojesh ");
    line(" da vidish kolko pati si predpolagal. ");
    line("");
    line(" Za igrata:");
    line(" version 1.0");
    line(" Napravena s lubov kam chislata i konzolata.");
    line("");
    put(" Natisni 1 za da se varnesh v glavnoto menu. ");
    /* Whatever is typed leads back to the menu; at end of input the menu's own read then quits. */
    answer();
    return MENU;
}

static enum screen round_(void) {
    line("");
    put(" Predloji chislo do koeto 6te poznavash (MAX : 5 cifreno) : ");
    long digits = 0;
    int status = number(&digits);
    if (status == EXHAUSTED) return QUIT;
    if (status == NUMBER && digits >= 1 && digits <= 5) _exit(2); /* not measured */
    /* Only unparsed input is dropped. After a 7 the line end stays, and again() skips it as a
       blank. */
    if (status == NOT_A_NUMBER) discard_line();
    line(" Nevaliden izbor ...");
    line("");
    return AGAIN;
}

static enum screen again(void) {
    put(" Oshte edna igra ili iskash da se varnesh v glavnoto menu? (y/n) ");
    int c = answer();
    /* End of input is tested first, since any answer but 'n' starts another round. */
    return c == -1 ? QUIT : c == 'n' ? MENU : ROUND;
}

int main(void) {
    enum screen next = MENU;
    while (next != QUIT) {
        switch (next) {
        case MENU: next = menu(); break;
        case HELP: next = help(); break;
        case ROUND: next = round_(); break;
        case AGAIN: next = again(); break;
        case QUIT: break;
        }
    }
    return 0;
}
