/*
 * Holds the chat policy as one constant string that lives as long as the program, so the view
 * handed out stays valid. The text is plain: line breaks, bullets and asterisks are characters in
 * it, and whoever shows it must escape it before using it as markup.
 */
#include "app/group_chat/policy/chat_policy_text.h"

namespace ov {

// Neighbouring literals are joined with nothing in between, so each piece carries its own trailing
// space or \n. The extern declaration in the header must be seen first, since a const at namespace
// scope would otherwise be private to this file.
const std::string_view kChatPolicyText =
    "Welcome to Orvanta Chat! By using this feature, you agree to the following:\n"
    "\n"
    "\U0001F512 **ENCRYPTION**: All new messages are encrypted end-to-end with AES-256-GCM. Your "
    "messages are secure at rest and in transit.\n"
    "\n"
    "1. **AI Assistance & Safety**: To provide AI chat support and protect user safety, our system "
    "may decrypt messages for:\n"
    "   • AI-powered health insights and recommendations\n"
    "   • Real-time safety screening (self-harm, abuse, threats)\n"
    "   • Admin review of user-flagged content\n"
    "   All decryption events are logged and limited to authorized services.\n"
    "\n"
    "2. **Privacy**: While messages are encrypted, Orvanta staff with proper authorization can "
    "decrypt specific messages for safety or support purposes. We do not decrypt messages for "
    "marketing or profiling.\n"
    "\n"
    "3. **Moderation**: Basic content filtering is active. Profanity and report IDs are blocked "
    "client-side. AI safety screening runs automatically. Severe violations (self-harm, abuse) "
    "trigger automated safety responses and admin notifications.\n"
    "\n"
    "4. **Rules**: Be respectful. Do not share personal report data (UUIDs, customer IDs) or use "
    "offensive language. Violations may result in warnings or account suspension.\n"
    "\n"
    "5. **Panel Communities**: You can join community groups based on your purchased panels (e.g., "
    "Histamine, Skincare). Access is automatically managed.\n"
    "\n"
    "By accepting, you acknowledge these terms and agree to use chat responsibly.";

}  // namespace ov
