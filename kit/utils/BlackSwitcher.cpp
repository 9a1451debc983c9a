#include "kit/utils/BlackSwitcher.h"

#include "engine/reflect/Registry.h"

namespace Tamber::Utils {
// Registers "Tamber.Utils.BlackSwitcher" (name, fields, methods); called by RegisterKitTypes().
void RegisterBlackSwitcher() {
    engine::Register<BlackSwitcher>("Tamber.Utils.BlackSwitcher")
        .Field("white", &BlackSwitcher::white)
        .Field("black", &BlackSwitcher::black);
}

void BlackSwitcher::OnEnable() {
    if (white) white->SetActive(true);
    if (black) black->SetActive(false);
}

}  // namespace Tamber::Utils
