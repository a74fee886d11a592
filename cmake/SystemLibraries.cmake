# The libraries the kit takes from the system's packages. The kit's build and the games that
# link the installed static kit find them through this one file.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(ZLIB REQUIRED)
find_package(PNG REQUIRED)
find_package(JPEG REQUIRED)
pkg_check_modules(FFMPEG REQUIRED IMPORTED_TARGET libavformat libavcodec libavutil libswresample)
pkg_check_modules(TINYXML2 REQUIRED IMPORTED_TARGET tinyxml2)
pkg_check_modules(XXHASH REQUIRED IMPORTED_TARGET libxxhash)
# Inflates stored blocks several times faster than zlib; zlib still writes them.
pkg_check_modules(LIBDEFLATE REQUIRED IMPORTED_TARGET libdeflate)
