package com.chainshot.engine;

/** The engine's player class as the native side sees it: the current activity and the way back. */
public final class ChainshotPlayer {
    public static FakeActivity currentActivity = new FakeActivity();

    private ChainshotPlayer() {}

    /** Queues a text message for the named object and method; delivered on the game's next frame. */
    public static native void nativeSendMessage(String object, String method, String message);
}
