// The window module's, the web engine module's and the audio player
// module's bytes, built into the
// executable so that every copy of it (kibpack's packed browsers among
// them) carries its own. They sit in
// a read-only section that nothing reads at start, so the console modes pay
// no more than a larger mapping for them.

#if !defined(KIB_WINDOW_MODULE_FILE) || !defined(KIB_WEB_MODULE_FILE) || !defined(KIB_SOUND_MODULE_FILE)
#error "KIB_WINDOW_MODULE_FILE, KIB_WEB_MODULE_FILE and KIB_SOUND_MODULE_FILE name the modules to carry"
#endif

asm("  .pushsection .rodata.kib_window_module, \"a\", @progbits\n"
    "  .balign 64\n"
    "  .globl kib_window_module_begin\n"
    "  .hidden kib_window_module_begin\n"
    "kib_window_module_begin:\n"
    "  .incbin \"" KIB_WINDOW_MODULE_FILE "\"\n"
    "  .globl kib_window_module_end\n"
    "  .hidden kib_window_module_end\n"
    "kib_window_module_end:\n"
    "  .balign 64\n"
    "  .globl kib_web_module_begin\n"
    "  .hidden kib_web_module_begin\n"
    "kib_web_module_begin:\n"
    "  .incbin \"" KIB_WEB_MODULE_FILE "\"\n"
    "  .globl kib_web_module_end\n"
    "  .hidden kib_web_module_end\n"
    "kib_web_module_end:\n"
    "  .balign 64\n"
    "  .globl kib_sound_module_begin\n"
    "  .hidden kib_sound_module_begin\n"
    "kib_sound_module_begin:\n"
    "  .incbin \"" KIB_SOUND_MODULE_FILE "\"\n"
    "  .globl kib_sound_module_end\n"
    "  .hidden kib_sound_module_end\n"
    "kib_sound_module_end:\n"
    "  .popsection\n");
