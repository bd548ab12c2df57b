// Included last by the files that include Xlib: its macros that clash with Qt names (Unsorted...) would
// otherwise reach the Qt headers of the files a unity build compiles after them. No include guard.
#undef CursorShape
#undef Expose
#undef FocusIn
#undef FocusOut
#undef FontChange
#undef GrayScale
#undef KeyPress
#undef KeyRelease
#undef Unsorted
