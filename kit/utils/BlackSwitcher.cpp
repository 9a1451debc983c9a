#include "kit/utils/BlackSwitcher.h"

#include "engine/reflect/Registry.h"

namespace Tamber::Utils {
namespace {
const bool registered = engine::Register<BlackSwitcher>("Tamber.Utils.BlackSwitcher")
                            .Field("white", &BlackSwitcher::white)
                            .Field("black", &BlackSwitcher::black);
}  // namespace

void BlackSwitcher::OnEnable() {
    if (white) white->SetActive(true);
    if (black) black->SetActive(false);
}

}  // namespace Tamber::Utils
