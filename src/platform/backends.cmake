# Web requests: libcurl, private to the platform library.
find_package(CURL REQUIRED)
target_link_libraries(sanctuary_platform PRIVATE CURL::libcurl)
