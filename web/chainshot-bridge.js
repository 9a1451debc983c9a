// The page's side of the game's Android bridge: the 18 calls the game makes on a phone's activity arrive
// here by name with their arguments. A page that shows real ads sets window.chainshotBridge to its own
// object with the same methods before this script runs; ad outcomes go back with
// bridge.send(method, text) to the game's AdsManager. Without one, this default answers as the desktop
// ad simulator does: every ad kind ready, a placeholder for each full-screen ad and a strip for the banner.
"use strict";

class ChainshotDefaultBridge {
  constructor(options = {}) {
    this.interstitialReady = options.interstitialReady ?? true;
    this.rewardedReady = options.rewardedReady ?? true;
    this.noAds = options.noAds ?? false;
    this.bannerShown = false;
    this.openAd = null;
    this.calls = [];  // every call, for the page's tests
    this.send = () => {};
  }

  // Set by the page once the game runs: send(method, text) delivers a message to AdsManager.
  attach(send) { this.send = send; }

  record(method, args) { this.calls.push([method, ...args]); }

  initAds(configJson) { this.record("initAds", [configJson]); }
  refresh(configJson) { this.record("refresh", [configJson]); }
  isBannerAdShown() { this.record("isBannerAdShown", []); return this.bannerShown; }
  showBannerAd(key, index) {
    this.record("showBannerAd", [key, index]);
    this.bannerShown = true;
    const banner = document.getElementById("banner");
    if (banner) { banner.textContent = `Test banner (${key})`; banner.style.display = "flex"; }
  }
  hideBannerAd() {
    this.record("hideBannerAd", []);
    this.bannerShown = false;
    const banner = document.getElementById("banner");
    if (banner) banner.style.display = "none";
  }
  isInterstitialAdReady(key, index) { this.record("isInterstitialAdReady", [key, index]); return this.interstitialReady; }
  showInterstitialAd(key, index) { this.record("showInterstitialAd", [key, index]); this.showFullScreen("interstitial", key); }
  isRewardedVideoAdReady(key, index) { this.record("isRewardedVideoAdReady", [key, index]); return this.rewardedReady; }
  showRewardedVideoAd(key, index) { this.record("showRewardedVideoAd", [key, index]); this.showFullScreen("rewarded", key); }
  showNativeAd(index) { this.record("showNativeAd", [index]); }
  hideNativeAd(index) { this.record("hideNativeAd", [index]); }
  isNoAdsEnabled() { this.record("isNoAdsEnabled", []); return this.noAds; }
  missionBegin(missionId) { this.record("missionBegin", [missionId]); }
  missionComplete(missionId) { this.record("missionComplete", [missionId]); }
  missionFail(missionId, reason) { this.record("missionFail", [missionId, reason]); }
  customEvent(eventId, eventJson) { this.record("customEvent", [eventId, eventJson]); }
  removeSlash() { this.record("removeSlash", []); }
  // A page cannot see the phone's installed apps.
  isPackageInstalled(packageName) { this.record("isPackageInstalled", [packageName]); return false; }

  // The placeholder of a full-screen ad, with the buttons a phone's ad would offer.
  showFullScreen(kind, network) {
    const interstitial = kind === "interstitial";
    this.openAd = { kind, network, clicked: false, rewarded: false };
    const ad = document.getElementById("ad");
    if (!ad) return;
    document.getElementById("ad-title").textContent = interstitial ? "Test interstitial" : "Test rewarded video";
    document.getElementById("ad-network").textContent = network;
    document.getElementById("ad-reward").style.display = interstitial ? "none" : "";
    document.getElementById("ad-click").onclick = () => this.click();
    document.getElementById("ad-reward").onclick = () => this.earnReward();
    document.getElementById("ad-close").onclick = () => this.close();
    ad.style.display = "flex";
    this.send(interstitial ? "OnInterstitialAdShown" : "OnRewardedVideoAdShown", network);
  }
  click() {
    if (!this.openAd) return;
    this.openAd.clicked = true;
    this.send(this.openAd.kind === "interstitial" ? "OnInterstitialAdClicked" : "OnRewardedVideoAdClicked",
              this.openAd.network);
  }
  earnReward() {
    if (!this.openAd || this.openAd.kind !== "rewarded" || this.openAd.rewarded) return;
    this.openAd.rewarded = true;
    this.send("OnRewardedVideoAdDidRewardUser", this.openAd.network);
  }
  close() {
    if (!this.openAd) return;
    const ad = this.openAd;
    this.openAd = null;
    document.getElementById("ad").style.display = "none";
    this.send(ad.kind === "interstitial" ? "OnInterstitialAdDismissed" : "OnRewardedVideoAdDismissed", ad.network);
  }
}

window.chainshotBridge = window.chainshotBridge || new ChainshotDefaultBridge();
