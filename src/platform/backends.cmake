# Web requests: libcurl, private to the platform library.
find_package(CURL REQUIRED)
target_link_libraries(sanctuary_platform PRIVATE CURL::libcurl)

# Physics: Bullet, private to the platform library (only physics/ includes it).
find_package(PkgConfig REQUIRED)
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)
target_link_libraries(sanctuary_platform PRIVATE PkgConfig::BULLET)

# Sign-in client: cpp-httplib, private to the platform library (only services/ includes it).
find_package(PkgConfig REQUIRED)
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
target_link_libraries(sanctuary_platform PRIVATE PkgConfig::HTTPLIB)
