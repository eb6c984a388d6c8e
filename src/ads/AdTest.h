#pragma once
#include <memory>
#include <vector>

#include "engine/Component.h"
#include "engine/Fields.h"

class AdTestUnit;

// A switch of the test networks that the driver may set as true/false or 1/0.
struct AdSwitch {
    bool on = false;
    AdSwitch& operator=(bool v) {
        on = v;
        return *this;
    }
    explicit operator bool() const { return on; }
};

namespace eng::fieldcodec {
template <>
struct Codec<AdSwitch> {
    static json out(const AdSwitch& v) { return v.on; }
    static void in(AdSwitch& v, const json& j) {
        if (j.is_boolean())
            v.on = j.get<bool>();
        else if (j.is_number_integer() && (j.get<long long>() == 0 || j.get<long long>() == 1))
            v.on = j.get<long long>() == 1;
        else
            throw FieldError("expected true or false, got " + j.dump());
    }
};
}  // namespace eng::fieldcodec

// Our own two ad networks, which serve adverts for our game and others of our own invention, drawn in
// the game above everything else. This class holds their settings and, as the component of the
// persistent object "test_networks", runs their loads frame by frame.
class AdTest : public eng::Component {
public:
    static int load_frames;      // frames a load takes
    static AdSwitch fail_adnet;  // loads of the primary network fail
    static AdSwitch fail_adalt;  // loads of the secondary network fail
    static int video_frames;     // length of a rewarded video
    static int creative;         // which of our adverts comes next

    ~AdTest() override;
    void created() override;
    void step() override;

    // Starts counting a load of `unit`; the first load makes the "test_networks" object.
    static void startLoad(const std::shared_ptr<AdTestUnit>& unit);
    // The next advert to show (0..kCreatives-1), in turn.
    static int nextCreative();
    static constexpr int kCreatives = 3;

private:
    static AdTest* instance_;
    std::vector<std::weak_ptr<AdTestUnit>> loading_;
};
