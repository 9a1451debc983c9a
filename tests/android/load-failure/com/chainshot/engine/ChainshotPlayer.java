package com.chainshot.engine;

/**
 * A player class that does not match libchainshot.so: nativeFrame takes a double where the library binds
 * (F)Z. Loading the library with it must fail, and say which method.
 */
public final class ChainshotPlayer {
    public static volatile Object currentActivity;

    private ChainshotPlayer() {}

    public static void loadLibrary() {
        System.loadLibrary("chainshot");
    }

    static void engineLine(double time, String kind, byte[] text) {}

    static boolean openUrl(String url) {
        return false;
    }

    private static native boolean nativeCreate(String dataDir, String cacheDir, String language, String assets,
            Object assetManager, boolean headless, boolean trace);
    private static native void nativeSurfaceCreated();
    private static native void nativeSurfaceChanged(int width, int height);
    private static native boolean nativeFrame(double seconds);
    private static native void nativeTouch(int phase, float x, float y);
    private static native void nativePause();
    private static native void nativeResume();
    private static native void nativeBack();
    private static native void nativeDestroy();
    public static native void nativeSendMessage(String object, String method, String message);
}
