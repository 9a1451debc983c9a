/* Empty bodies of the stand-in <android/log.h> functions, only so that libchainshot.so links in the check. */
#include <android/log.h>
#include <stdlib.h>

int __android_log_write(int prio, const char* tag, const char* text) {
    return 1;
}
int __android_log_print(int prio, const char* tag, const char* fmt, ...) {
    return 1;
}
int __android_log_vprint(int prio, const char* tag, const char* fmt, va_list ap) {
    return 1;
}
void __android_log_assert(const char* cond, const char* tag, const char* fmt, ...) {
    abort();
}
int __android_log_buf_write(int bufID, int prio, const char* tag, const char* text) {
    return 1;
}
int __android_log_buf_print(int bufID, int prio, const char* tag, const char* fmt, ...) {
    return 1;
}
