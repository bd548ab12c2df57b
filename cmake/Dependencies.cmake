# Every library the program links, found once here so that all targets agree.
find_package(nlohmann_json 3.11 REQUIRED)
find_package(ICU 72 REQUIRED COMPONENTS uc i18n)
find_package(Qt6 6.4 REQUIRED COMPONENTS Core Gui Widgets Network DBus Test)
find_package(PkgConfig REQUIRED)
# libpulse and libsndfile are loaded when the output first opens and a sound file is first read
# (app/audio/PulseLibrary, app/library/SndfileLibrary), so that neither loads before the tray icon:
# the program uses their headers only; nothing links libpulse, and tests that write sound files
# directly link libsndfile.
pkg_check_modules(PULSE REQUIRED IMPORTED_TARGET libpulse)
pkg_check_modules(SNDFILE REQUIRED IMPORTED_TARGET sndfile)
add_library(tappino_sound_headers INTERFACE)
target_include_directories(tappino_sound_headers SYSTEM INTERFACE ${PULSE_INCLUDE_DIRS} ${SNDFILE_INCLUDE_DIRS})
target_compile_options(tappino_sound_headers INTERFACE ${PULSE_CFLAGS_OTHER} ${SNDFILE_CFLAGS_OTHER})
# FFmpeg serves only the sound importer and is loaded when a sound is first decoded
# (app/library/FfmpegLibrary): only its headers are used here, and nothing links it.
pkg_check_modules(FFMPEG REQUIRED libavformat>=59 libavcodec>=59 libswresample>=4 libavutil>=57)
add_library(tappino_ffmpeg_headers INTERFACE)
target_include_directories(tappino_ffmpeg_headers SYSTEM INTERFACE ${FFMPEG_INCLUDE_DIRS})
target_compile_options(tappino_ffmpeg_headers INTERFACE ${FFMPEG_CFLAGS_OTHER})
# SDL2 likewise serves only the fallback output and is loaded when that output is first made
# (app/audio/SdlLibrary).
pkg_check_modules(SDL2 REQUIRED sdl2>=2.0.4)
add_library(tappino_sdl_headers INTERFACE)
target_include_directories(tappino_sdl_headers SYSTEM INTERFACE ${SDL2_INCLUDE_DIRS})
target_compile_options(tappino_sdl_headers INTERFACE ${SDL2_CFLAGS_OTHER})
pkg_check_modules(EVDEV REQUIRED IMPORTED_TARGET libevdev)
pkg_check_modules(X11 REQUIRED IMPORTED_TARGET x11 xi xtst xcb)
# The screen benchmarks run over the tests' fakes, which need GoogleTest too.
if(TAPPINO_BUILD_TESTS OR TAPPINO_BUILD_BENCH OR TAPPINO_CHECK_BENCH)
  find_package(GTest REQUIRED)
endif()
if(TAPPINO_BUILD_TESTS)
  include(GoogleTest)
endif()
if(TAPPINO_BUILD_BENCH OR TAPPINO_CHECK_BENCH)
  find_package(benchmark REQUIRED)
endif()
