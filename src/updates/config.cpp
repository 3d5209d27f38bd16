#include "updates/config.h"

#include "config/builtin.h"

namespace wob::updates {

const UpdateConfig& builtin_update_config() {
  static const UpdateConfig config = [] {
    UpdateConfig c;
    // The built-in configuration also fails the context build at start, so an empty version is
    // never seen by a running update thread.
    auto builtin = config::builtin_config();
    c.version = builtin ? builtin.value().version : std::string();
    c.service = "https://wobblin.app/api/update";
    c.keys = {
        // release key, id A3A9EC7E3AE4BA2A
        "dW50cnVzdGVkIGNvbW1lbnQ6IG1pbmlzaWduIHB1YmxpYyBrZXk6IEEzQTlFQzdFM0FFNEJBMkEKUldRcXV1UTZmdXlwbzhQUW5GQkZwaDQy"
        "QlZqQTVwbmszdVRyWmhCbkJuMk12eG5JVXJZeXZxdFoK",
        // standby key, id 4B3CB9D4DC82B2BB
        "dW50cnVzdGVkIGNvbW1lbnQ6IG1pbmlzaWduIHB1YmxpYyBrZXk6IDRCM0NCOUQ0REM4MkIyQkIKUldTN3NvTGMxTGs4UzRNRFJWMHRyVm5z"
        "UzA0R2YySXZwcG1XUzJrd0taT05HVkdCRzVnSUlqTUcK",
    };
    c.hosts = {"wobblin.app", "www.wobblin.app", "dl.wobblin.app"};
    return c;
  }();
  return config;
}

}  // namespace wob::updates
