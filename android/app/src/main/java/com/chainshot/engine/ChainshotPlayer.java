package com.chainshot.engine;

import java.nio.charset.StandardCharsets;

/**
 * The game's player: loads libchainshot.so and drives the game as an Android activity and its GL view
 * do. It knows nothing of Android (the activity forwards its callbacks here), so it runs on a desktop JVM
 * as it is.
 *
 * <p>Calls into the game are made one at a time (a lock keeps them apart), on the GL view's render thread
 * on a phone: the activity forwards its callbacks there with queueEvent, and only destroy, when the render
 * thread is gone, comes from the activity's own thread. {@link #sendMessage} may come from any thread at
 * any time. One game runs per process.
 */
public final class ChainshotPlayer {
    /** The app's Android side: the object whose methods the game calls by name (see {@link AndroidSide}). */
    public static volatile Object currentActivity;

    /** Phases of {@link #touch}. */
    public static final int TOUCH_DOWN = 0;
    public static final int TOUCH_MOVE = 1;
    public static final int TOUCH_UP = 2;

    /** What the game tells its host. Called on the game's thread. */
    public interface Host {
        /** One line of the game's log ("log", "error") or, with tracing on, of its trace ("scene", ...). */
        void onLine(double time, String kind, String text);

        /** Opens an http, https or market address with the system; whether it was handed over. */
        boolean openUrl(String url);

        /** The game asks to leave the app (Back on the home screen): the activity finishes. */
        void finish();
    }

    /** How the game starts. */
    public static final class Options {
        /** The app's own files folder: stored settings and downloaded pictures. */
        public String dataDir = "";
        /** The app's cache folder: downloaded pictures, which can be fetched again. Empty: beside the data. */
        public String cacheDir = "";
        /** The device's locale as a language tag ("zh-CN"); empty: the environment's. */
        public String language = "";
        /** A folder or a zip archive holding the assets; empty: the build's folder, or the source the game read last. */
        public String assets = "";
        /**
         * On a phone, the app's android.content.res.AssetManager: the assets are the APK's, and
         * {@link #assets} is not read. Null elsewhere.
         */
        public Object assetManager = null;
        /** No GL and no sound: the surface calls only set the screen size. */
        public boolean headless = false;
        /** Every trace line goes to {@link Host#onLine} as well as the log. */
        public boolean trace = false;
    }

    private static final Object LOCK = new Object();
    private static volatile Host host;
    private static boolean loaded;
    private static ChainshotPlayer running;  // guarded by LOCK
    private boolean finished;

    private ChainshotPlayer() {}

    /** Loads libchainshot.so (once); its JNI_OnLoad binds the native methods below. */
    public static synchronized void loadLibrary() {
        if (loaded) return;
        System.loadLibrary("chainshot");
        loaded = true;
    }

    /**
     * Creates the game: put the Android side in {@link #currentActivity} first. Null when the game could not
     * start (its log says why). A game still running is destroyed first.
     */
    public static ChainshotPlayer create(Options options, Host gameHost) {
        loadLibrary();
        synchronized (LOCK) {
            if (running != null) running.destroy();
            host = gameHost;
            if (!nativeCreate(options.dataDir, options.cacheDir, options.language, options.assets,
                    options.assetManager, options.headless, options.trace)) {
                host = null;
                return null;
            }
            running = new ChainshotPlayer();
            return running;
        }
    }

    /** The GL surface has a new context (first start, or again after a pause lost the old one). */
    public void surfaceCreated() {
        synchronized (LOCK) {
            if (running == this) nativeSurfaceCreated();
        }
    }

    /** The surface's size in pixels. */
    public void surfaceChanged(int width, int height) {
        synchronized (LOCK) {
            if (running == this) nativeSurfaceChanged(width, height);
        }
    }

    /**
     * One frame of the given seconds (the activity measures them). False once the game has asked to leave
     * the app; {@link Host#finish} is then called once.
     */
    public boolean frame(float seconds) {
        synchronized (LOCK) {
            if (running != this) return false;
            if (nativeFrame(seconds)) return true;
        }
        if (!finished) {
            finished = true;
            Host h = host;
            if (h != null) h.finish();
        }
        return false;
    }

    /** A touch of the primary finger in surface pixels, origin at the top left. */
    public void touch(int phase, float x, float y) {
        synchronized (LOCK) {
            if (running == this) nativeTouch(phase, x, y);
        }
    }

    /** The app goes to the background: settings are written, sounds held, game time stopped. */
    public void pause() {
        synchronized (LOCK) {
            if (running == this) nativePause();
        }
    }

    public void resume() {
        synchronized (LOCK) {
            if (running == this) nativeResume();
        }
    }

    /** The Back key. */
    public void back() {
        synchronized (LOCK) {
            if (running == this) nativeBack();
        }
    }

    /** The game ends: stored settings are written. The player cannot be used again. */
    public void destroy() {
        synchronized (LOCK) {
            if (running != this) return;
            running = null;
            nativeDestroy();
            host = null;
        }
    }

    /** A message from the Android side to a scene object's method ("AdsManager", "OnAdsDismissed", json), from any thread. */
    public static void sendMessage(String object, String method, String message) {
        nativeSendMessage(object, method, message);
    }

    // ---- called by the native side ----

    static void engineLine(double time, String kind, byte[] text) {
        Host h = host;
        if (h != null) h.onLine(time, kind, new String(text, StandardCharsets.UTF_8));
    }

    static boolean openUrl(String url) {
        Host h = host;
        return h != null && h.openUrl(url);
    }

    private static native boolean nativeCreate(String dataDir, String cacheDir, String language, String assets,
            Object assetManager, boolean headless, boolean trace);
    private static native void nativeSurfaceCreated();
    private static native void nativeSurfaceChanged(int width, int height);
    private static native boolean nativeFrame(float seconds);
    private static native void nativeTouch(int phase, float x, float y);
    private static native void nativePause();
    private static native void nativeResume();
    private static native void nativeBack();
    private static native void nativeDestroy();

    /** Queues a text message for the named object and method; delivered on the game's next frame. */
    public static native void nativeSendMessage(String object, String method, String message);
}
