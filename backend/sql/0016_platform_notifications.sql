-- Messages the platform's operators publish to every shop (no target) or to one shop. Shops
-- only read them; operators write with the service role.
create table public.platform_notifications (
  id uuid primary key default gen_random_uuid(),
  title text not null,
  message text not null,
  target_company_id uuid references public.companies (id) on delete cascade,
  created_at timestamptz not null default now()
);

create index platform_notifications_created_at on public.platform_notifications (created_at desc);

alter table public.platform_notifications enable row level security;
revoke all on public.platform_notifications from anon, authenticated;
grant select on public.platform_notifications to authenticated;
grant all on public.platform_notifications to service_role;
-- A message for one shop reaches only that shop's members.
create policy platform_notifications_select on public.platform_notifications
  for select to authenticated
  using (target_company_id is null or private.is_member(target_company_id));
