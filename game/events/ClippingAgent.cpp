/*
 * Saves the old clip rectangle before setting the new one; the surface must outlive the agent.
 */
#include "game/events/ClippingAgent.h"

#include "framework/mm/pictures/MMSurface.h"

ClippingAgent::ClippingAgent(MMSurface* surface, const MMRect& rectangle)
    : surface_(surface), saved_(surface->getClipRect()) {
    surface_->setClipRect(rectangle);
}

ClippingAgent::~ClippingAgent() {
    surface_->setClipRect(saved_);
}
