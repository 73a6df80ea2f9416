# The module's entry points are extern "C", and getPlugin may throw (it raises
# std::bad_alloc when memory runs out). MSVC's default exception model, /EHsc,
# assumes that no extern "C" function throws, so a handler around a call of
# one may be dropped and unwinding may skip a caller's destructors. /EHs keeps
# the C++ exception model without that assumption, for the module and for the
# tests that call its entry points directly.
if(MSVC)
    string(REPLACE "/EHsc" "/EHs" CMAKE_CXX_FLAGS "${CMAKE_CXX_FLAGS}")
endif()
