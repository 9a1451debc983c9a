// A placeholder advert component that the retry action asks for an advert; it shows nothing.
#pragma once

#include <string>

#include "engine/scene/Component.h"

class AdsManager : public engine::Component {
public:
    static inline engine::Ref<AdsManager> instance;               // nothing assigns it
    std::string adid = "ca-app-pub-3940256099942544/1033173712";  // a public test advert id

    void ShowAds() {}
};
