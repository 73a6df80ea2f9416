#pragma once

#include <cstddef>
#include <exception>
#include <functional>
#include <stdexcept>

#if defined(_WIN32)
#include "support/windows_api.h"
#else
#include <pthread.h>
#endif

namespace small_stack_detail {

struct Job {
    const std::function<void()>* work;
    std::exception_ptr failure;
};

inline void run(Job& job) {
    try {
        (*job.work)();
    } catch (...) {
        job.failure = std::current_exception();
    }
}

#if defined(_WIN32)
inline DWORD WINAPI threadMain(LPVOID job) {
    run(*static_cast<Job*>(job));
    return 0;
}
#else
inline void* threadMain(void* job) {
    run(*static_cast<Job*>(job));
    return nullptr;
}
#endif

}  // namespace small_stack_detail

// Runs `work` to its end on a new thread whose stack is `stackBytes` large, as
// small as a game's worker threads may give a callback. An overflow kills the
// process, so a test that returns has shown the stack was enough.
inline void runOnStackOf(std::size_t stackBytes, const std::function<void()>& work) {
    small_stack_detail::Job job{&work, nullptr};
#if defined(_WIN32)
    HANDLE thread = CreateThread(nullptr, stackBytes, small_stack_detail::threadMain, &job,
                                 STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
    if (thread == nullptr)
        throw std::runtime_error("cannot start a thread");
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
#else
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, stackBytes);
    pthread_t thread;
    const int failed = pthread_create(&thread, &attributes, small_stack_detail::threadMain, &job);
    pthread_attr_destroy(&attributes);
    if (failed != 0)
        throw std::runtime_error("cannot start a thread");
    pthread_join(thread, nullptr);
#endif
    if (job.failure)
        std::rethrow_exception(job.failure);
}
