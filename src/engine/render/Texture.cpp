#include "engine/render/Image.hpp"
#include "engine/render/TextureSheet.hpp"

namespace eng {

Texture::~Texture() {
    if (native_ && native_deleter_) native_deleter_(native_);
    TextureSheet::release(*this);
}

TextureRef Texture::from_image(const Image& img, const std::string& key) {
    auto t = std::make_shared<Texture>();
    t->w_ = img.width();
    t->h_ = img.height();
    t->image_ = img;
    t->key_ = key;
    t->version_ = 1;
    return t;
}

TextureRef Texture::from_image(Image&& img, const std::string& key) {
    auto t = std::make_shared<Texture>();
    t->w_ = img.width();
    t->h_ = img.height();
    t->image_ = std::move(img);
    t->key_ = key;
    t->version_ = 1;
    return t;
}

void Texture::update(const Image& img) {
    if (native_ && native_changing_) native_changing_(native_);
    if (img.width() != w_ || img.height() != h_) TextureSheet::release(*this);
    image_ = img;
    w_ = img.width();
    h_ = img.height();
    ++version_;
}

}  // namespace eng
