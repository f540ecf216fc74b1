#pragma once
// QualityChoice: the main menu's quality control, as GameManager::QualitySet reads it. The main
// menu's handler derives from it (SR_COMPONENT(MenuHandler, QualityChoice)); the main-menu
// scene's GameManager names it in its designer field "menuHandler".

#include "platform/engine/component.h"

namespace sr {

class QualityChoice : public Component {
 public:
  ~QualityChoice() override = 0;

  // The entry selected in the quality list: an index into the platform's quality levels.
  virtual int SelectedQuality() const = 0;
};

}  // namespace sr
