/* Stand-in for the NDK's <android/log.h>, written from the NDK's documented API: the log priorities and
 * buffers and the logging functions of API level 24 and below (the API 30 additions behind their level). */
#pragma once

#include <stdarg.h>
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Values rise by one from 0, so VERBOSE is 2, ERROR is 6 and SILENT is 8; inserting an entry would
   shift those after it. */
typedef enum android_LogPriority {
    ANDROID_LOG_UNKNOWN = 0,
    ANDROID_LOG_DEFAULT,
    ANDROID_LOG_VERBOSE,
    ANDROID_LOG_DEBUG,
    ANDROID_LOG_INFO,
    ANDROID_LOG_WARN,
    ANDROID_LOG_ERROR,
    ANDROID_LOG_FATAL,
    ANDROID_LOG_SILENT,
} android_LogPriority;

/* MIN and MAIN share 0, and MAX follows KERNEL as 8, one past the last numbered buffer. DEFAULT
   lies outside that range. */
typedef enum log_id {
    LOG_ID_MIN = 0,
    LOG_ID_MAIN = 0,
    LOG_ID_RADIO = 1,
    LOG_ID_EVENTS = 2,
    LOG_ID_SYSTEM = 3,
    LOG_ID_CRASH = 4,
    LOG_ID_STATS = 5,
    LOG_ID_SECURITY = 6,
    LOG_ID_KERNEL = 7,
    LOG_ID_MAX,
    LOG_ID_DEFAULT = 0x7FFFFFFF
} log_id_t;

/* The text is no format string, so percent signs in it need no escaping. */
int __android_log_write(int prio, const char* tag, const char* text);
/* The attribute makes the compiler check the arguments from the fourth on against fmt, the third. */
int __android_log_print(int prio, const char* tag, const char* fmt, ...)
    __attribute__((__format__(printf, 3, 4)));
/* The 0 means only the format string is checked, since a va_list hides its argument types. */
int __android_log_vprint(int prio, const char* tag, const char* fmt, va_list ap)
    __attribute__((__format__(printf, 3, 0)));
/* Being noreturn, it lets the compiler drop whatever follows a call. */
void __android_log_assert(const char* cond, const char* tag, const char* fmt, ...)
    __attribute__((__noreturn__)) __attribute__((__format__(printf, 3, 4)));
int __android_log_buf_write(int bufID, int prio, const char* tag, const char* text);
/* The leading bufID moves the format and its arguments one place along, hence 4 and 5 here. */
int __android_log_buf_print(int bufID, int prio, const char* tag, const char* fmt, ...)
    __attribute__((__format__(printf, 4, 5)));

#if __ANDROID_API__ >= 30
/* Declared only when __ANDROID_API__ is at least 30; an undefined macro counts as 0 in #if, which
   hides this whole block. */
struct __android_log_message {
    size_t struct_size;
    int32_t buffer_id;
    int32_t priority;
    const char* tag;
    const char* file;
    uint32_t line;
    const char* message;
};
typedef void (*__android_logger_function)(const struct __android_log_message* log_message);
typedef void (*__android_aborter_function)(const char* abort_message);
void __android_log_write_log_message(struct __android_log_message* log_message);
void __android_log_set_logger(__android_logger_function logger);
void __android_log_logd_logger(const struct __android_log_message* log_message);
void __android_log_stderr_logger(const struct __android_log_message* log_message);
void __android_log_set_aborter(__android_aborter_function aborter);
void __android_log_call_aborter(const char* abort_message);
/* Unlike __android_log_call_aborter, this one is marked noreturn. */
void __android_log_default_aborter(const char* abort_message) __attribute__((__noreturn__));
int __android_log_is_loggable(int prio, const char* tag, int default_prio);
/* Takes the tag's length explicitly, so the tag need not end in a null character. */
int __android_log_is_loggable_len(int prio, const char* tag, size_t len, int default_prio);
int32_t __android_log_set_minimum_priority(int32_t priority);
int32_t __android_log_get_minimum_priority(void);
void __android_log_set_default_tag(const char* tag);
#endif

#ifdef __cplusplus
}
#endif
