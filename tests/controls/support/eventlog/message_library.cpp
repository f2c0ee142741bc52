// The message table of the event-log tests' source (messages.mc, compiled by windmc): a
// library of resources only, loaded as data.
int zq_event_messages;
