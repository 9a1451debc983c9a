package com.chainshot.test;

import com.chainshot.engine.AndroidSide;
import com.chainshot.engine.ChainshotPlayer;
import java.util.ArrayList;
import java.util.List;

/**
 * An Android side as an ad SDK behaves: every call recorded, rewarded videos ready, and a rewarded video
 * that is shown earns its reward and closes, reported from a thread of the SDK's own.
 */
final class RecordingSide implements AndroidSide {
    private final List<String> calls = new ArrayList<>();

    synchronized List<String> calls() { return new ArrayList<>(calls); }

    synchronized boolean called(String prefix) {
        for (String call : calls)
            if (call.startsWith(prefix)) return true;
        return false;
    }

    private synchronized void record(String call) { calls.add(call); }

    @Override public void initAds(String configJson) { record("initAds"); }
    @Override public void refresh(String configJson) { record("refresh"); }
    @Override public boolean isBannerAdShown() { record("isBannerAdShown"); return false; }
    @Override public void showBannerAd(String key, int index) { record("showBannerAd " + key + " " + index); }
    @Override public void hideBannerAd() { record("hideBannerAd"); }
    @Override public boolean isInterstitialAdReady(String key, int index) { record("isInterstitialAdReady " + key); return false; }
    @Override public void showInterstitialAd(String key, int index) { record("showInterstitialAd " + key); }
    @Override public boolean isRewardedVideoAdReady(String key, int index) { record("isRewardedVideoAdReady " + key); return true; }

    @Override public void showRewardedVideoAd(String key, int index) {
        record("showRewardedVideoAd " + key + " " + index);
        Thread sdk = new Thread(() -> {
            ChainshotPlayer.sendMessage("AdsManager", "OnRewardedVideoAdDidRewardUser", key);
            ChainshotPlayer.sendMessage("AdsManager", "OnRewardedVideoAdDismissed", key);
        });
        sdk.start();
        try {
            sdk.join();
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
        }
    }

    @Override public void showNativeAd(int index) { record("showNativeAd " + index); }
    @Override public void hideNativeAd(int index) { record("hideNativeAd " + index); }
    @Override public boolean isNoAdsEnabled() { record("isNoAdsEnabled"); return false; }
    @Override public void missionBegin(String missionId) { record("missionBegin " + missionId); }
    @Override public void missionComplete(String missionId) { record("missionComplete " + missionId); }
    @Override public void missionFail(String missionId, String reason) { record("missionFail " + missionId); }
    @Override public void customEvent(String eventId, String eventJson) { record("customEvent " + eventId); }
    @Override public void removeSlash() { record("removeSlash"); }
    @Override public boolean isPackageInstalled(String packageName) { record("isPackageInstalled " + packageName); return false; }
}
