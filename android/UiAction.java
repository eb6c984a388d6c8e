package net.mofumofu.collect;

// A Runnable that calls back into the game's native code on the UI thread (the window flags).
final class UiAction implements Runnable {
    private final long ptr;

    UiAction(long ptr) { this.ptr = ptr; }

    @Override
    public void run() { nativeRun(ptr); }

    private static native void nativeRun(long ptr);
}
