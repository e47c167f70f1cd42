/* Seed declarations for the parser: function pointers, bit-fields, anonymous nested structs,
   typedef lists, an old-style definition, attribute macros and out-of-class constructors. */
struct S { int (*cb)(int); unsigned a : 1, b : 2; struct { int x; } in; };
typedef struct tag { int v; } T, *PT;
int f(int a);
int f(int a) { return a; }
int old(a) int a; { return a; }
static void g(void) {}
enum { ONE = 1, TWO, LIST[3] };
void *xmalloc(unsigned n) __malloc_like __alloc_size(1) _NOTHROW;
class C : public B { public: C(); ~C(); int m() const; };
C::C() : x(1) {}
C::~C() {}
