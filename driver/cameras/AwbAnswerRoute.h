#pragma once

// Carries the camera access library's asynchronous white-balance answers to their camera. The
// library cannot withdraw an estimate it has taken, so its callback gets a ticket rather than
// the camera: a camera withdraws its ticket when its message worker stops, and an answer that
// comes later finds no camera and is dropped.

#include <cstdint>

namespace vyk::driver {

class CamBase;

namespace awb_answer_route {

// A new ticket for the camera (never 0; tickets are not reused).
intptr_t Open(CamBase* camera);
// Withdraws the ticket. An answer being handed to the camera on another thread is waited for,
// so none is still inside the camera once this returns. 0 is ignored.
void Close(intptr_t ticket);
// Hands an answer to the ticket's camera; nothing when the ticket was withdrawn.
void Deliver(intptr_t ticket, int32_t code, const double* values, uint32_t quality);

}  // namespace awb_answer_route
}  // namespace vyk::driver
