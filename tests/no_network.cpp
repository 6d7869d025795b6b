// GoogleTest can stream results to a socket, which needs getaddrinfo; glibc warns at every static
// link of it, since it loads shared libraries at run time. The static test programs never stream:
// these stand in, and the warning goes.
#include <netdb.h>

extern "C" int getaddrinfo(const char*, const char*, const struct addrinfo*, struct addrinfo**)
{
    return EAI_FAIL;
}

extern "C" void freeaddrinfo(struct addrinfo*) {}

extern "C" const char* gai_strerror(int)
{
    return "no network in a static test program";
}
