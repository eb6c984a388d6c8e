#include "engine/Assets.h"

#include <algorithm>

namespace eng {

std::unordered_map<std::string, Assets::Pic> Assets::pictures_;
std::unordered_map<std::string, Assets::Clip> Assets::clips_;
std::uint64_t Assets::nextVersion_ = 1;

void Assets::addPicture(const std::string& name, Image img) {
    Pic& p = pictures_[name];
    p.img = std::move(img);
    p.make = nullptr;
    p.version = nextVersion_++;
}

void Assets::addPictureLazy(const std::string& name, std::function<Image()> make) {
    Pic& p = pictures_[name];
    p.img = Image();
    p.make = std::move(make);
    p.version = nextVersion_++;
}

bool Assets::hasPicture(const std::string& name) { return pictures_.count(name) != 0; }

const Image* Assets::picture(const std::string& name) {
    auto it = pictures_.find(name);
    if (it == pictures_.end()) return nullptr;
    Pic& p = it->second;
    if (p.make) {
        auto make = std::move(p.make);
        p.make = nullptr;
        p.img = make();
    }
    return &p.img;
}

bool Assets::warmNext() {
    for (auto& [name, p] : pictures_)
        if (p.make) {
            picture(name);
            return true;
        }
    return false;
}

std::uint64_t Assets::pictureVersion(const std::string& name) {
    auto it = pictures_.find(name);
    return it == pictures_.end() ? 0 : it->second.version;
}

void Assets::addClip(const std::string& name, std::vector<std::uint8_t> wav) {
    clips_[name] = Clip{std::move(wav), nullptr};
}

void Assets::addClipLazy(const std::string& name, std::function<std::vector<std::uint8_t>()> make) {
    clips_[name] = Clip{{}, std::move(make)};
}

bool Assets::hasClip(const std::string& name) { return clips_.count(name) != 0; }

const std::vector<std::uint8_t>* Assets::clip(const std::string& name) {
    auto it = clips_.find(name);
    if (it == clips_.end()) return nullptr;
    Clip& c = it->second;
    if (c.make) {
        auto make = std::move(c.make);
        c.make = nullptr;
        c.wav = make();
    }
    return &c.wav;
}

std::vector<std::string> Assets::pictureNames() {
    std::vector<std::string> names;
    names.reserve(pictures_.size());
    for (auto& [k, v] : pictures_) names.push_back(k);
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> Assets::clipNames() {
    std::vector<std::string> names;
    names.reserve(clips_.size());
    for (auto& [k, v] : clips_) names.push_back(k);
    std::sort(names.begin(), names.end());
    return names;
}

void Assets::clear() {
    pictures_.clear();
    clips_.clear();
}

}  // namespace eng
