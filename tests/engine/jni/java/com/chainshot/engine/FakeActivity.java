package com.chainshot.engine;

import java.nio.charset.StandardCharsets;
import java.util.ArrayList;
import java.util.HashMap;
import java.util.HashSet;
import java.util.List;
import java.util.Map;
import java.util.Set;

/**
 * The app's Android side as the tests see it: records every call with its arguments ("name(String:text,
 * int:0)"), answers the boolean queries as told, throws when told, and sends a callback through the native
 * entry point from a thread of its own after the call it is tied to.
 */
public final class FakeActivity {
    private static final List<String> calls = new ArrayList<>();
    private static final Map<String, Boolean> answers = new HashMap<>();
    private static final Set<String> throwing = new HashSet<>();
    private static final Map<String, String[]> callbacks = new HashMap<>();

    // ---- controls, called by the tests ----

    public static synchronized void reset() {
        calls.clear();
        answers.clear();
        throwing.clear();
        callbacks.clear();
    }

    public static synchronized void answer(String method, boolean value) { answers.put(method, value); }

    public static synchronized void throwOn(String method) { throwing.add(method); }

    /** After `method` runs, a new thread sends `message` to `object`.`target` and the call waits for it. */
    public static synchronized void callbackOn(String method, String object, String target, String message) {
        callbacks.put(method, new String[] {object, target, message});
    }

    /** The same with the message given as UTF-8 bytes, so the test's text reaches Java unchanged. */
    public static void callbackOnUtf8(String method, String object, String target, byte[] message) {
        callbackOn(method, object, target, new String(message, StandardCharsets.UTF_8));
    }

    /** The calls recorded since the last take, as UTF-8, separated by the unit separator U+001F. */
    public static synchronized byte[] takeCalls() {
        String joined = String.join("\u001f", calls);
        calls.clear();
        return joined.getBytes(StandardCharsets.UTF_8);
    }

    /** `threads` threads at once, each sending `perThread` messages "t<thread>:<i>" to object.target. */
    public static void flood(int threads, int perThread, String object, String target) throws InterruptedException {
        List<Thread> started = new ArrayList<>();
        for (int t = 0; t < threads; ++t) {
            final int thread = t;
            Thread sender = new Thread(() -> {
                for (int i = 0; i < perThread; ++i) {
                    ChainshotPlayer.nativeSendMessage(object, target, "t" + thread + ":" + i);
                }
            });
            sender.start();
            started.add(sender);
        }
        for (Thread sender : started) sender.join();
    }

    // ---- the Android side's methods ----

    public void initAds(String configJson) { record("initAds", "String:" + configJson); }
    public void refresh(String configJson) { record("refresh", "String:" + configJson); }
    public boolean isBannerAdShown() { return query("isBannerAdShown"); }
    public void showBannerAd(String key, int index) { record("showBannerAd", "String:" + key, "int:" + index); }
    public void hideBannerAd() { record("hideBannerAd"); }
    public boolean isInterstitialAdReady(String key, int index) {
        return query("isInterstitialAdReady", "String:" + key, "int:" + index);
    }
    public void showInterstitialAd(String key, int index) {
        record("showInterstitialAd", "String:" + key, "int:" + index);
    }
    public boolean isRewardedVideoAdReady(String key, int index) {
        return query("isRewardedVideoAdReady", "String:" + key, "int:" + index);
    }
    public void showRewardedVideoAd(String key, int index) {
        record("showRewardedVideoAd", "String:" + key, "int:" + index);
    }
    public void showNativeAd(int index) { record("showNativeAd", "int:" + index); }
    public void hideNativeAd(int index) { record("hideNativeAd", "int:" + index); }
    public boolean isNoAdsEnabled() { return query("isNoAdsEnabled"); }
    public void missionBegin(String missionId) { record("missionBegin", "String:" + missionId); }
    public void missionComplete(String missionId) { record("missionComplete", "String:" + missionId); }
    public void missionFail(String missionId, String reason) {
        record("missionFail", "String:" + missionId, "String:" + reason);
    }
    public void customEvent(String eventId, String eventJson) {
        record("customEvent", "String:" + eventId, "String:" + eventJson);
    }
    public void removeSlash() { record("removeSlash"); }
    public boolean isPackageInstalled(String packageName) {
        return query("isPackageInstalled", "String:" + packageName);
    }

    /** A method with a bool argument, which no Android-side method has. */
    public void setFlag(String name, boolean value) { record("setFlag", "String:" + name, "boolean:" + value); }

    private boolean query(String method, String... arguments) {
        record(method, arguments);
        synchronized (FakeActivity.class) {
            return answers.getOrDefault(method, false);
        }
    }

    private void record(String method, String... arguments) {
        String[] callback;
        synchronized (FakeActivity.class) {
            calls.add(method + "(" + String.join(", ", arguments) + ")");
            if (throwing.contains(method)) throw new IllegalStateException(method + " failed on purpose");
            callback = callbacks.get(method);
        }
        if (callback == null) return;
        Thread sender = new Thread(() -> ChainshotPlayer.nativeSendMessage(callback[0], callback[1], callback[2]));
        sender.start();
        try {
            sender.join();
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
        }
    }
}
