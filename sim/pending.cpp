// Placeholder so the library exists until the models land.
namespace sim { void pending_placeholder() {} }
