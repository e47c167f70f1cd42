/* Seed for the tokenizer: a continued macro, escaped quotes, inner comments, shifts, bit-fields. */
#define MAX(a, b) \
  ((a) > (b) ? (a) : (b))
int f(int a, /* b */ int b) __attribute__((pure));
char *s = "x\"y", c = '}';
int (*cb)(int);
map<int, char> m; a->b; s.c; x << 1;
enum E { A = 1 << 2, B[2] };
unsigned bits : 3;
operator+(int x);
