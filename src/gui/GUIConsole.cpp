#include "gui/GUIConsole.h"

#include <GL/gl.h>

#include "core/GlobalState.h"
#include "entity/EntityManager.h"
#include "entity/PlayerEntity.h"
#include "gui/VirtualConsole.h"

GUIConsole::GUIConsole() : own_(std::make_unique<VirtualConsole>()), console_(own_.get()) {
    name_ = "Unnamed GUI Console";
}

GUIConsole::~GUIConsole() = default;

void GUIConsole::SetVirtualConsole(VirtualConsole* console) {
    if (!console) return;
    // Text entry follows the window, whichever console it shows.
    const bool entry = console_->IsInputActive();
    if (entry) console_->EndInput();
    console_ = console;
    if (entry) console_->StartInput();
    if (console_ != own_.get()) own_.reset();
}

void GUIConsole::Show() {
    GUIBaseObject::Show();
    console_->StartInput();
}

void GUIConsole::Hide() {
    GUIBaseObject::Hide();
    console_->EndInput();
}

bool GUIConsole::Update(int32_t clickState, int32_t /*x*/, int32_t /*y*/) {
    // Typing is read once a tick; clicks mean nothing here.
    if (clickState != -1) return false;
    // The player stands still while the developer types, unless something
    // else holds it already.
    EntityManager* entities = GetEntityManager();
    if (PlayerEntity* player = entities ? entities->GetPlayer() : nullptr) {
        if (!player->HoldsControlLocks()) player->AddControlLock("ConsoleLock");
    }
    console_->ProcessInput();
    return false;
}

void GUIConsole::Render() {
    const bool drawing = Global().drawingEnabled;
    const float alpha = EffectiveAlpha();
    if (drawing) {
        const float w = rect_.right - rect_.left;
        const float h = rect_.bottom - rect_.top;
        glPushMatrix();
        glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_TEXTURE_BIT);
        glTranslatef(rect_.left, rect_.top, 0.0f);
        glDisable(GL_TEXTURE_2D);
        // A frame 5 pixels wide centred on the rect's edges, as quads rather
        // than a wide line: line widths count window pixels, and the window
        // is seldom the virtual screen's size.
        glColor4f(1.0f, 1.0f, 1.0f, alpha);
        glBegin(GL_QUADS);
        glVertex2f(-2.5f, -2.5f);
        glVertex2f(w + 2.5f, -2.5f);
        glVertex2f(w + 2.5f, h + 2.5f);
        glVertex2f(-2.5f, h + 2.5f);
        glColor4f(0.0f, 0.0f, 0.0f, alpha);
        glVertex2f(2.5f, 2.5f);
        glVertex2f(w - 2.5f, 2.5f);
        glVertex2f(w - 2.5f, h - 2.5f);
        glVertex2f(2.5f, h - 2.5f);
        glEnd();
        glEnable(GL_TEXTURE_2D);
        glColor4f(1.0f, 1.0f, 1.0f, alpha);
    }
    console_->Render();
    RenderChildren();
    if (drawing) {
        glPopAttrib();
        glPopMatrix();
    }
}
